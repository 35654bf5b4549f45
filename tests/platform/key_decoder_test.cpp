/*
 * Feeds raw terminal bytes to the key decoder and compares what comes out with the keys a PC
 * program would read: one value for a character, or a 0 and then a scan code for an extended key.
 * Bytes go in by feed and keys come out by next. An escape sequence may stay unfinished between
 * the two until more bytes arrive or the caller gives up the wait with flushPendingEscape. Most
 * tests are tables run through one helper; the later ones work the decoder step by step, and the
 * last feeds it pseudo-random bytes.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keyboard.h"

namespace {

using Keys = std::vector<int>;

// Everything the decoder gives for `bytes`, with the wait for more run out
// at the end, as the terminal does when nothing follows.
Keys decode(std::string_view bytes, const SingleByteCharset* charset = nullptr) {
    KeyDecoder decoder;
    decoder.setSingleByteCharset(charset);
    decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Has to come before the reading loop: an ESC at the end of the input is held back until this
    // call, and would be missing from the result.
    decoder.flushPendingEscape();
    Keys keys;
    // The loop tests for a negative value and not for zero, because 0 is the first half of an
    // extended key; -1 means that no key is ready.
    for (int k = decoder.next(); k >= 0; k = decoder.next()) keys.push_back(k);
    return keys;
}

// An extended key takes two entries, so an expected list is longer than its number of keys.
Keys ext(unsigned char scan) {
    return {KeyExtended, scan};
}

struct Case {
    const char* name;
    // A std::string rather than a C string, so that a case can hold a NUL byte.
    std::string bytes;
    Keys keys;
};

TEST(KeyDecoder, EveryFormOfEveryKey) {
    // Some literals are split after \x1b because a hex escape takes in every hex digit that
    // follows: "\x1b1" would be read as one number too large for a char. The meta forms are the
    // digit with its eighth bit set, so '1', 31h, arrives as B1h. In "1;2A" the 2 after the
    // semicolon is xterm's code for Shift, which is ignored for the cursor keys.
    const Case cases[] = {
        {"F1 SS3", "\x1bOP", ext(ScanF1)},
        {"F2 SS3", "\x1bOQ", ext(ScanF2)},
        {"F3 SS3", "\x1bOR", ext(ScanF3)},
        {"F4 SS3", "\x1bOS", ext(ScanF4)},
        {"F1 tilde", "\x1b[11~", ext(ScanF1)},
        {"F2 tilde", "\x1b[12~", ext(ScanF2)},
        {"F3 tilde", "\x1b[13~", ext(ScanF3)},
        {"F4 tilde", "\x1b[14~", ext(ScanF4)},
        {"F1 Linux console", "\x1b[[A", ext(ScanF1)},
        {"F2 Linux console", "\x1b[[B", ext(ScanF2)},
        {"F3 Linux console", "\x1b[[C", ext(ScanF3)},
        {"F4 Linux console", "\x1b[[D", ext(ScanF4)},
        {"F5 Linux console", "\x1b[[E", ext(ScanF5)},
        {"F5", "\x1b[15~", ext(ScanF5)},
        {"F6", "\x1b[17~", ext(0x40)},
        {"F7", "\x1b[18~", ext(0x41)},
        {"F8", "\x1b[19~", ext(0x42)},
        {"F9", "\x1b[20~", ext(0x43)},
        {"F10", "\x1b[21~", ext(ScanF10)},
        {"Up normal", "\x1b[A", ext(ScanUp)},
        {"Down normal", "\x1b[B", ext(ScanDown)},
        {"Right normal", "\x1b[C", ext(ScanRight)},
        {"Left normal", "\x1b[D", ext(ScanLeft)},
        {"Up application", "\x1bOA", ext(ScanUp)},
        {"Down application", "\x1bOB", ext(ScanDown)},
        {"Right application", "\x1bOC", ext(ScanRight)},
        {"Left application", "\x1bOD", ext(ScanLeft)},
        {"Home CSI H", "\x1b[H", ext(ScanHome)},
        {"Home SS3 H", "\x1bOH", ext(ScanHome)},
        {"Home 1~", "\x1b[1~", ext(ScanHome)},
        {"Home 7~", "\x1b[7~", ext(ScanHome)},
        {"End CSI F", "\x1b[F", ext(ScanEnd)},
        {"End SS3 F", "\x1bOF", ext(ScanEnd)},
        {"End 4~", "\x1b[4~", ext(ScanEnd)},
        {"End 8~", "\x1b[8~", ext(ScanEnd)},
        {"PgUp", "\x1b[5~", ext(ScanPgUp)},
        {"PgDn", "\x1b[6~", ext(ScanPgDn)},
        {"Alt+1 as ESC 1",
         "\x1b"
         "1",
         ext(ScanAlt1)},
        {"Alt+5 as ESC 5",
         "\x1b"
         "5",
         ext(0x7C)},
        {"Alt+8 as ESC 8",
         "\x1b"
         "8",
         ext(ScanAlt8)},
        {"Alt+1 as meta bit", "\xb1", ext(ScanAlt1)},
        {"Alt+8 as meta bit", "\xb8", ext(ScanAlt8)},
        {"Enter CR", "\r", {KeyEnter}},
        {"Enter LF", "\n", {KeyEnter}},
        {"Backspace DEL", "\x7f", {KeyBackspace}},
        {"Backspace BS", "\x08", {KeyBackspace}},
        {"lone ESC", "\x1b", {KeyEscape}},
        {"pound sign", "\xc2\xa3", {KeyPound}},
        {"e acute", "\xc3\xa9", {0x82}},
        {"plain letters", "qQ", {'q', 'Q'}},
        {"keypad Enter", "\x1bOM", {KeyEnter}},
        {"shifted Up maps to Up", "\x1b[1;2A", ext(ScanUp)},
        {"shifted PgDn maps to PgDn", "\x1b[6;2~", ext(ScanPgDn)},
        {"old xterm shifted Up", "\x1bO2A", ext(ScanUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// A character that no cell byte can be typed as still arrives, as a key
// that only a text field acts on: it refuses it audibly rather than losing
// it without a sign.
TEST(KeyDecoder, CharactersCodePage437LacksArriveAsNoCharacter) {
    // The letter behind each character shows that the decoder took the right number of bytes: one
    // too many would swallow the letter, one too few would add a key. The smiley has a picture in
    // code page 437, at 01h, but that value cannot be typed as text. The C1 control, U+0085, gives
    // nothing at all, not even the refused key.
    const Case cases[] = {
        {"euro sign",
         "\xe2\x82\xac"
         "K",
         {0, ScanNoCharacter, 'K'}},
        {"smiley is output only",
         "\xe2\x98\xba"
         "L",
         {0, ScanNoCharacter, 'L'}},
        {"a letter the page lacks",
         "\xc5\x93"
         "M",
         {0, ScanNoCharacter, 'M'}},  // oe
        {"a character of four bytes",
         "\xf0\x9f\x98\x80"
         "N",
         {0, ScanNoCharacter, 'N'}},
        {"a C1 control is no character",
         "\xc2\x85"
         "O",
         {'O'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// Input without a PC key must vanish whole. If a sequence were given up halfway, its remaining
// bytes would reach the program as typed characters.
TEST(KeyDecoder, DropsWhatNoKeyOfThePcGives) {
    // The letter ending most cases marks where normal reading must resume. A NUL passed on would
    // look like the 0 of an extended key and make the Q its scan code. In "\xc3P" the P cannot
    // continue the character, so it counts as a key of its own. A CR inside a sequence ends it and
    // is still Enter. A sequence cut off by the end of input is dropped, not given as Escape and
    // the characters behind it.
    const Case cases[] = {
        {"unknown CSI final", "\x1b[99;7zA", {'A'}},
        {"device attributes reply", "\x1b[?1;2cB", {'B'}},
        {"Ctrl+Up has a code of its own", "\x1b[1;5AC", {'C'}},
        {"Ctrl+F1", "\x1b[1;5PD", {'D'}},
        {"Shift+F5", "\x1b[15;2~E", {'E'}},
        {"unknown tilde number", "\x1b[99~F", {'F'}},
        {"unknown SS3", "\x1bOzG", {'G'}},
        {"plain CSI P is no F1", "\x1b[PH", {'H'}},
        {"Alt+9 and Alt+0",
         "\x1b"
         "9\x1b"
         "0J",
         {'J'}},
        {"overlong UTF-8", "\xc0\xaf\xe0\x80\xafM", {'M'}},
        {"surrogate", "\xed\xa0\x80N", {'N'}},
        {"lone continuation byte", "\x80O", {'O'}},
        {"truncated UTF-8 then ASCII", "\xc3P", {'P'}},
        {"NUL is not an extended key", std::string("\0Q", 2), {'Q'}},
        {"overlong parameter list", "\x1b[" + std::string(200, '1') + "~R", {'R'}},
        {"sequence cut by a control byte", "\x1b[1\rS", {KeyEnter, 'S'}},
        {"half sequence at the end", "T\x1b[1", {'T'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// xterm's default Alt sets the eighth bit and sends the character: Alt+1
// is U+00B1 in UTF-8. No text field takes these characters.
TEST(KeyDecoder, XtermMetaCharactersAreAltDigits) {
    // Alt+1 is 31h + 80h = B1h, which UTF-8 writes as C2 B1. The same sum for 0 gives B0h, the
    // degree sign, which code page 437 has at F8h and which therefore stays a character. A3h, the
    // pound sign, is likewise '#' with the eighth bit set, and is kept as the pound sign.
    const Case cases[] = {
        {"Alt+1", "\xc2\xb1", ext(ScanAlt1)},
        {"Alt+2", "\xc2\xb2", ext(0x79)},
        {"Alt+3", "\xc2\xb3", ext(0x7A)},
        {"Alt+4", "\xc2\xb4", ext(0x7B)},
        {"Alt+5", "\xc2\xb5", ext(0x7C)},
        {"Alt+6", "\xc2\xb6", ext(0x7D)},
        {"Alt+7", "\xc2\xb7", ext(0x7E)},
        {"Alt+8", "\xc2\xb8", ext(ScanAlt8)},
        // U+00B9, which code page 437 lacks: a character no field takes.
        {"Alt+9 is no drive", "\xc2\xb9x", {KeyExtended, ScanNoCharacter, 'x'}},
        {"Alt+0 is the degree sign", "\xc2\xb0", {0xF8}},
        {"Alt+Shift+3 after Alt+1", "\xc2\xb1\xc2\xa3", {KeyExtended, ScanAlt1, KeyPound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// The Escape key typed fast before another key, or joined to it by a
// multiplexer: both keys count. ESC and a digit stay Alt with the digit.
TEST(KeyDecoder, EscapeAndAByteThatStartsNoSequenceAreTwoKeys) {
    // The byte after ESC decides. '[' and 'O' open sequences, a digit makes Alt with that digit,
    // and the others here leave Escape as a key and are then read afresh, so that the two bytes of
    // the pound sign still form one character. Alt+9 has no key to give, and its ESC must not turn
    // into an Escape.
    const Case cases[] = {
        {"Y answers after Escape", "\x1bY", {KeyEscape, 'Y'}},
        {"lower-case letter", "\x1bn", {KeyEscape, 'n'}},
        {"punctuation", "\x1b!", {KeyEscape, '!'}},
        {"Enter", "\x1b\r", {KeyEscape, KeyEnter}},
        {"Backspace", "\x1b\x7f", {KeyEscape, KeyBackspace}},
        {"pound sign", "\x1b\xc2\xa3", {KeyEscape, KeyPound}},
        {"Escape, then a key that is a sequence", "\x1b\x1bOP", {KeyEscape, KeyExtended, ScanF1}},
        {"digit",
         "\x1b"
         "3",
         ext(0x7A)},
        {"Alt+9 is dropped whole",
         "\x1b"
         "9Z",
         {'Z'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
    }
}

// In a single-byte locale every byte above 7Fh is one character of that set.
TEST(KeyDecoder, SingleByteCharsetReadsOneByteACharacter) {
    SingleByteCharset latin1{};
    // In Latin-1 each byte from 80h up has its own value as its code point. The entries below 80h
    // stay zero.
    for (int b = 0x80; b < 0x100; ++b) latin1[b] = static_cast<char32_t>(b);
    latin1[0xA4] = U'\u20AC';  // as Latin-9 has it: a character code page 437 lacks
    // The bytes C2 A3 are one pound sign in UTF-8 but two characters here. B3h is also a character
    // of the set, superscript three, yet the Alt digit comes first. 9Bh is the one-byte form of
    // ESC [, and were it taken as such, the R behind it would be swallowed as the end of a
    // sequence.
    const Case cases[] = {
        {"pound sign", "\xa3", {KeyPound}},
        {"e acute", "\xe9", {0x82}},
        {"guillemet", "\xbb", {0xAF}},
        {"meta digit stays Alt", "\xb3", ext(0x7A)},
        {"a character code page 437 lacks", "\xa4Q", {KeyExtended, ScanNoCharacter, 'Q'}},
        {"C1 control is no key", "\x9bR", {'R'}},
        // A-circumflex, which the page lacks, then the pound sign.
        {"UTF-8 is read byte by byte", "\xc2\xa3", {KeyExtended, ScanNoCharacter, KeyPound}},
        {"ESC then a character", "\x1b\xa3", {KeyEscape, KeyPound}},
        {"sequences as ever", "\x1b[A", ext(ScanUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, &latin1), c.keys);
    }
}

// The two halves come from separate calls of next, as a DOS program reads an extended key. The
// decoder must keep the scan code for the second call.
TEST(KeyDecoder, F1GivesZeroThenItsCodeOnTwoReads) {
    KeyDecoder decoder;
    decoder.feed(reinterpret_cast<const unsigned char*>("\x1bOP"), 3);
    EXPECT_EQ(decoder.next(), KeyExtended);
    EXPECT_EQ(decoder.next(), ScanF1);
    EXPECT_EQ(decoder.next(), -1);
    EXPECT_FALSE(decoder.waitingForMore());
}

TEST(KeyDecoder, LoneEscapeWaitsForTheCallerToGiveUp) {
    KeyDecoder decoder;
    decoder.feed(0x1B);
    EXPECT_EQ(decoder.next(), -1);
    // next gives -1 both for no input and for an unfinished key; waitingForMore tells the two
    // apart. The decoder does not time the wait itself, so the caller has to decide when an ESC
    // stands alone.
    EXPECT_TRUE(decoder.waitingForMore());
    decoder.flushPendingEscape();
    EXPECT_EQ(decoder.next(), KeyEscape);
    EXPECT_FALSE(decoder.waitingForMore());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    // The bytes of F10, ESC [ 2 1 ~, are split after the 2. A pause in the middle must neither
    // give an Escape nor lose the part already read.
    for (unsigned char b : std::string_view("\x1b[2")) decoder.feed(b);
    EXPECT_EQ(decoder.next(), -1);
    EXPECT_TRUE(decoder.waitingForMore());
    decoder.feed('1');
    decoder.feed('~');
    EXPECT_EQ(decoder.next(), KeyExtended);
    EXPECT_EQ(decoder.next(), ScanF10);
}

TEST(KeyDecoder, EscapeTwiceIsOneEscapeAndThenWhatFollows) {
    // The second ESC settles the first as a key and takes its place as the pending one. It then
    // ends as Escape when the wait runs out, or opens the sequence that follows.
    EXPECT_EQ(decode("\x1b\x1b"), (Keys{KeyEscape, KeyEscape}));
    EXPECT_EQ(decode("\x1b\x1b[A"), (Keys{KeyEscape, KeyExtended, ScanUp}));
}

TEST(KeyDecoder, TypedAheadKeysComeOutInOrder) {
    // Letters, function keys, a two-byte character and an Alt digit follow each other without a
    // gap, so each key has to end exactly where the next begins. The literal is split before the 3
    // to end the hex escape.
    EXPECT_EQ(decode("B\x1bOPb\xc2\xa3\x1b"
                     "3\r\x1b[6~q"),
              (Keys{'B', KeyExtended, ScanF1, 'b', KeyPound, KeyExtended, 0x7A, KeyEnter,
                    KeyExtended, ScanPgDn, 'q'}));
}

// Whatever arrives, an extended key's 0 is always followed by a code, and
// nothing is left half-read once the wait runs out.
TEST(KeyDecoder, AnyBytesGiveOnlyWholeKeys) {
    // A fixed seed makes each run feed the same bytes, so a failing round can be repeated from its
    // number in the trace.
    unsigned seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        KeyDecoder decoder;
        std::string bytes;
        // Lengths run from 1 to 24 bytes. The upper bits of the seed are used because the low bits
        // of such a generator repeat after a short period.
        int length = 1 + static_cast<int>((seed >> 16) % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Mostly the bytes sequences are made of, so that they get deep.
            static const char alphabet[] = "\x1b[O;0123456789~ABCDHFPQRS\xb1\xc2\xa3\xe2\x95\x90";
            // About one byte in four is arbitrary and the rest come from the alphabet. The - 1
            // leaves out the NUL that ends the literal.
            bytes.push_back((seed >> 8) % 4 == 0 ? static_cast<char>(seed >> 16)
                                                 : alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        SCOPED_TRACE(round);
        decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        decoder.flushPendingEscape();
        Keys keys;
        for (int k = decoder.next(); k >= 0; k = decoder.next()) keys.push_back(k);
        // After the flush and the reading loop, neither a pending sequence nor an unread key may
        // remain, or it would mix with the next input.
        ASSERT_FALSE(decoder.waitingForMore());
        ASSERT_FALSE(decoder.hasKey());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == KeyExtended) {
                ASSERT_LT(i + 1, keys.size());
                ASSERT_NE(keys[i + 1], 0);
                // Steps over the scan code, so that it is not judged as a key of its own. A 0 at
                // the end of the list, or a 0 as the code, would put a program reading in pairs
                // out of step.
                ++i;
            }
        }
    }
}

}  // namespace
