/* Box drawing with the BGI. */
#include <graphics.h>
#include "gfx\draw.h"
#include "demo.h"

void draw_box(int left, int top, int right, int bottom)
{
    rectangle(left * 8, top * 8, right * 8, bottom * 8);
}
