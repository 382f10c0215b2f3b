// Diagnostic dumps of modelling operations: the kernel session written to a transmit file and the
// modelling debug log restarted, so that a failing operation can be replayed and followed.
#pragma once

#include <string>

namespace Kora::QX {

// Transmits the kernel session under `file` (an old file of that name removed first), then starts
// the modelling debug log afresh under `log` with the note "Dumping to XML file : <log>". A dump is
// for diagnosis only: one that fails is logged and the operation goes on, with the kernel's last
// failure cleared so that the dump's is not taken for the operation's.
void DumpSessionForDiagnosis(const std::string& file, const std::string& log);

}  // namespace Kora::QX
