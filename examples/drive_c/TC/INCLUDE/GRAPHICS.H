/* stand-in for the compiler's graphics.h in this example tree */
void far rectangle(int left, int top, int right, int bottom);
