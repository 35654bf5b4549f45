; A DOS program for the DOSBox tests: writes its command tail, its current
; drive and directory, and whether KOLVE1.ATR is there, to C:\OUT.TXT as
; "tail|C:\DIR|yes". Assembled as a .COM program, or with -DEXE as an MZ
; program.
        bits 16
%ifdef EXE
        section header start=0
        db 'MZ'
        dw 32 + codeEnd         ; bytes in the only page
        dw 1                    ; pages
        dw 0                    ; relocations
        dw 2                    ; header paragraphs
        dw 1000h                ; extra paragraphs: room for the stack
        dw 0FFFFh
        dw 0                    ; SS, relative
        dw 0FFFEh               ; SP
        dw 0                    ; checksum
        dw 0                    ; IP
        dw 0                    ; CS, relative
        dw 1Ch
        dw 0
        times 32 - ($ - $$) db 0
        section code follows=header vstart=0
%else
        org 100h
%endif
start:  mov ax, ds              ; DS is the PSP at entry
        mov es, ax
        mov ax, cs
        mov ds, ax
        mov ah, 3Ch             ; create C:\OUT.TXT
        xor cx, cx
        mov dx, outName
        int 21h
        jc finish
        mov bx, ax
        push ds                 ; the tail, from the PSP
        push es
        pop ds
        mov ah, 40h
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        pop ds
        mov ah, 40h
        mov cx, 1
        mov dx, bar
        int 21h
        mov ah, 19h             ; current drive
        int 21h
        add al, 'A'
        mov [drive], al
        mov ah, 40h
        mov cx, 3
        mov dx, drive
        int 21h
        mov ah, 47h             ; current directory, without drive and '\'
        xor dl, dl
        mov si, folder
        int 21h
        mov di, folder
        xor cx, cx
count:  cmp byte [di], 0
        je counted
        inc di
        inc cx
        jmp count
counted:
        mov ah, 40h
        mov dx, folder
        int 21h
        mov ah, 40h
        mov cx, 1
        mov dx, bar
        int 21h
        push bx
        mov ax, 3D00h           ; is the staged copy there?
        mov dx, stagedName
        int 21h
        pop bx
        mov dx, no
        jc report
        mov dx, yes
report: mov ah, 40h
        mov cx, 3
        int 21h
        mov ah, 3Eh
        int 21h
finish: mov ax, 4C00h
        int 21h
outName    db 'C:\OUT.TXT', 0
stagedName db 'KOLVE1.ATR', 0
bar        db '|'
drive      db 'C:\'
yes        db 'yes'
no         db 'no '
folder     times 68 db 0
codeEnd:
