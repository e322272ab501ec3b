#ifndef DRAW_H
#define DRAW_H
#define BOX_COLOR 15
#endif
