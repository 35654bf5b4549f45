#pragma once
// The demo world that `make run` starts KOLVE in: drive C: with the layout
// of a first installation, sample images, a comment database and the
// stand-in tools at the four default tool paths.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "demo/disk_images.h"

namespace demo {

struct SampleImage {
    const char* folder;    // under C:\ATARI\IMAGES, '/' separated, "" for the top
    const char* hostName;  // the host file's own name
    ImageKind kind;
    const char* title;
    std::array<const char*, 3> comment;  // rows of at most 44 characters; all empty: none
};
const std::vector<SampleImage>& sampleImages();

struct ToolFile {
    const char* hostPath;  // under drive C:, '/' separated
    const char* toolName;  // what the stand-in calls itself there
    bool takesAtari800;    // kolve-atari800 can stand here (PC XFormer, XLiT!)
};
// The four default tool paths, in the order of F1 to F4.
const std::array<ToolFile, 4>& toolFiles();
// The tool a stand-in stands for, from the file name it was started under
// (any case); empty when it is none of the four.
std::string toolNameFor(std::string_view fileName);

// Every stand-in report starts with this line; the layout refreshes only
// files that carry it, so a user's own tool or wrapper is never replaced.
constexpr std::string_view StandInBanner = "=== KOLVE stand-in tool ===";

constexpr std::size_t DatabaseLineLength = 152;
constexpr std::size_t CommentRowLength = 44;
// The header line with its CR LF, 152 bytes.
std::string databaseHeader();
// One record: name, blanks, the three comment rows, blanks, a lone CR.
std::string databaseRecord(std::string_view name, const std::array<const char*, 3>& comment);
// True when every character is one the comment editor accepts.
bool isCommentText(std::string_view text);

// This build's kolve-atari800, and whether the atari800 it starts is
// installed.
struct Atari800Adapter {
    std::filesystem::path program;  // empty: none
    bool emulatorInstalled = false;
};

// Creates what is missing under driveC and never overwrites a file, save
// what it made itself: the stand-in copies, which are refreshed from
// `standIn`, and its own links to the adapter. While atari800 is
// installed, PC XFormer's and XLiT!'s tool paths link to the adapter (by a
// path relative to the tool's folder) instead of holding the stand-in;
// once it is gone, those links give way to the stand-in again. `log`
// receives one line per file written. False, with a message, on a failure.
bool layOutDemoWorld(const std::filesystem::path& driveC, const std::filesystem::path& standIn,
                     std::vector<std::string>& log, std::string& error,
                     const Atari800Adapter& adapter = {});

}  // namespace demo
