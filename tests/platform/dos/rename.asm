; A DOS program for the DOSBox tests: renames the file named by the first
; word of its command tail to the second (AH=56h), as REN does. Assembled
; as a .COM program.
        bits 16
        org 100h
start:  mov si, 81h             ; the tail, in the PSP
        mov di, oldName
        call word1
        mov di, newName
        call word1
        mov ah, 56h
        mov dx, oldName
        push ds
        pop es
        mov di, newName
        int 21h
        mov ax, 4C00h
        int 21h

; Copies the next word of the tail at SI to DI, ended by a zero; SI is left
; on the character after it.
word1:  lodsb                   ; blanks before it
        cmp al, ' '
        je word1
copy:   cmp al, ' '
        je ended
        cmp al, 0Dh
        je ended
        stosb
        lodsb
        jmp copy
ended:  mov byte [di], 0
        ret

oldName times 128 db 0
newName times 128 db 0
