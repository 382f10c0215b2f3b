// Shared test support.
#include <support/host_fixture.h>
