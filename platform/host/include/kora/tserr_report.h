// The newer form of the host's legacy error report: a terminated message shown with a severity.
#pragma once

// Reports the message as tserr does (the same report and event log): `severity` and `mode` as
// tserr takes them (mode 1 the standard report); `options` are the report's display options, 0
// for none. A null message reports nothing.
void TSERR_report_error(int severity, const char* message, int mode, int options);

// Whether failure reports are shown (on at start): while off, tserr and TSERR_report_error show
// nothing and only note the message in the system log, for operations that handle the failures
// of what they call themselves. Answers the former setting.
bool TSERR_set_reports_enabled(bool on);
bool TSERR_ask_reports_enabled();
