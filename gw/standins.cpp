// Stand-ins of the window layer. The fonts, the splash image, text, image,
// cursor and dialog operations are built for real (text.cpp, image.cpp,
// cursor.cpp, gwx.cpp, gwxbutton.cpp and the generated data files).
#include "gw/gw.h"
#include "gw/gwx.h"
