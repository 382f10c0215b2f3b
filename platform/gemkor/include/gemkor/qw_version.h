// Version of the kernel stand-in.
#pragma once

int QW_VERSION_ask_stand_in();
