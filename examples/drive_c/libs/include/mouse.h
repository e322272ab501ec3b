/* a third-party mouse library, kept in a lower-case folder */
void mouse_show(void);
