#ifndef DEMO_H
#define DEMO_H
#define DEMO_TITLE "Tremvale demo"
void draw_box(int left, int top, int right, int bottom);
#endif
