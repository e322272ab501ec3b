# Makefile of C:\DEMO\DEMO.PRJ, written by tremvale-prj export, for the IDE's MAKE.
# A DOS program, memory model small. Run it in the project's directory: MAKE -fFILE
# Note: the options name no memory model: the compiler's default, small, is taken.
# Note: the options name no kind of program: a DOS program is taken.

CC = TCC
AS = TASM
LINK = TLINK
INCLUDES = C:\TC\INCLUDE;C:\LIBS\INCLUDE
LIBDIRS = C:\TC\LIB;C:\LIBS\LIB
CFLAGS = -c -ms -I$(INCLUDES)
AFLAGS = /mx

DEMO.EXE: MAIN.OBJ DRAW.OBJ C:\LIBS\LIB\MOUSE.LIB
  $(LINK) /c /x /L$(LIBDIRS) @&&|
C0S.OBJ+
MAIN.OBJ+
DRAW.OBJ
DEMO.EXE

C:\LIBS\LIB\MOUSE.LIB+
EMU.LIB+
MATHS.LIB+
CS.LIB
|

# MAIN.C needs C:\TC\INCLUDE\CONIO.H, which was not found.
MAIN.OBJ: MAIN.C \
    C:\TC\INCLUDE\STDIO.H \
    C:\LIBS\INCLUDE\MOUSE.H \
    DEMO.H
  $(CC) $(CFLAGS) -oMAIN.OBJ MAIN.C

DRAW.OBJ: GFX\DRAW.C \
    C:\TC\INCLUDE\GRAPHICS.H \
    GFX\DRAW.H \
    DEMO.H
  $(CC) $(CFLAGS) -oDRAW.OBJ GFX\DRAW.C

