// The application word of acom.
#include <kora/acom_application.h>
#include <kora/legacy_commons.h>

int ACOM_ask_application() { return acom.word(ACOM_APPLICATION); }

void ACOM_set_application(int application) { acom.word(ACOM_APPLICATION) = application; }
