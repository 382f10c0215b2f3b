// The date format of the data-management integration: the strftime format in which the managed
// site shows dates, as the integration read it from its session preferences.
#pragma once

// The site's format, null when the session has none (no managed session, or a site without one).
const char* QKMGR_efm_ask_qj_date_format();
// What the integration read (null or "" for none).
void QKMGR_efm_set_qj_date_format(const char* format);
