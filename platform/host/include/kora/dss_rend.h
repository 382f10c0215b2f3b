// Recording of kernel calls as XML for the display library's rendering diagnostics: a caller
// brackets the kernel calls it makes with a start (giving the recording's detail level) and a stop.
#pragma once

void DSS_REND_StartGemkorXmlGeneration(int level);
void DSS_REND_StopGemkorXmlGeneration();
// How many recordings are open (starts not yet stopped), and the level of the innermost (0: none).
int DSS_REND_AskGemkorXmlGenerationDepth();
int DSS_REND_AskGemkorXmlGenerationLevel();
