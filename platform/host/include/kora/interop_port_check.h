// Whether a session's interop server still serves a port.
#pragma once

// True when a server listens at the port of the loopback interface (where interop sessions serve);
// false for a port outside 1..65535.
bool INTEROP_check_if_server_port_is_valid(long port);
