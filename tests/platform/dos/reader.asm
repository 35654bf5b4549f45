; A DOS program for the DOSBox tests: opens the file named by the first
; word of its command tail that does not begin with '-', and writes the
; first 64 bytes it read to C:\OUT.TXT; writes nothing when it cannot open
; the file. Assembled as a .COM program.
        bits 16
        org 100h
start:  mov si, 81h             ; the tail, in the PSP
        xor ch, ch
        mov cl, [80h]
blanks: jcxz finish             ; blanks before a word
        lodsb
        dec cx
        cmp al, ' '
        je blanks
        cmp al, '-'
        jne found
option: jcxz finish             ; an option: skipped to its end
        lodsb
        dec cx
        cmp al, ' '
        jne option
        jmp blanks
found:  mov di, fileName
store:  mov [di], al
        inc di
        jcxz named
        lodsb
        dec cx
        cmp al, ' '
        jne store
named:  mov byte [di], 0
        mov ax, 3D00h           ; open it for reading
        mov dx, fileName
        int 21h
        jc finish
        mov bx, ax
        mov ah, 3Fh
        mov cx, 64
        mov dx, buffer
        int 21h
        jc finish
        mov [got], ax
        mov ah, 3Eh
        int 21h
        mov ah, 3Ch             ; create C:\OUT.TXT
        xor cx, cx
        mov dx, outName
        int 21h
        jc finish
        mov bx, ax
        mov ah, 40h
        mov cx, [got]
        mov dx, buffer
        int 21h
        mov ah, 3Eh
        int 21h
finish: mov ax, 4C00h
        int 21h
outName  db 'C:\OUT.TXT', 0
got      dw 0
fileName times 128 db 0
buffer   times 64 db 0
