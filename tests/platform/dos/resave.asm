; A DOS program for the DOSBox tests: saves the file named by its command
; tail the way some tools do, by deleting it (AH=41h) and creating it anew
; (AH=3Ch), then writes "SAVED BY DELETE" into it. Assembled as a .COM
; program.
        bits 16
        org 100h
start:  mov si, 81h             ; the tail, in the PSP
        mov di, fileName
        call word1
        mov ah, 41h             ; delete it
        mov dx, fileName
        int 21h
        mov ah, 3Ch             ; create it anew
        xor cx, cx
        mov dx, fileName
        int 21h
        jc finish
        mov bx, ax
        mov ah, 40h
        mov cx, savedEnd - saved
        mov dx, saved
        int 21h
        mov ah, 3Eh
        int 21h
finish: mov ax, 4C00h
        int 21h

; Copies the next word of the tail at SI to DI, ended by a zero.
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

saved    db 'SAVED BY DELETE'
savedEnd:
fileName times 128 db 0
