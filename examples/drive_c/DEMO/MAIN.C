/* DEMO: draws a box and waits for the mouse. */
#include <stdio.h>
#include <conio.h>
#include "c:\libs\include\mouse.h"
#include "demo.h"

int main(void)
{
    mouse_show();
    draw_box(10, 5, 40, 12);
    printf("%s\n", DEMO_TITLE);
    getch();
    return 0;
}
