/* stand-in for the compiler's stdio.h in this example tree */
int printf(const char *format, ...);
