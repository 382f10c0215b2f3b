// The display library's solid display settings that rendering into curves reads: whether hidden
// edges are drawn dashed, and whether hidden edges are displayed at all.
#pragma once

// Dashed display of hidden edges; off at load.
bool DSS_SOLID_ask_dashed_status();
void DSS_SOLID_set_dashed_status(bool on);
// Hidden-edge display (hidden edges erased from the rendering); off at load.
bool DSS_SOLID_ask_ehe_status();
void DSS_SOLID_set_ehe_status(bool on);
// Both settings back to their load values (tests).
void DSS_SOLID__reset_settings();
