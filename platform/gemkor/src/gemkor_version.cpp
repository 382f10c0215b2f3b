// Version of the kernel stand-in.
#include <gemkor/qw_version.h>

int QW_VERSION_ask_stand_in() { return 1; }
