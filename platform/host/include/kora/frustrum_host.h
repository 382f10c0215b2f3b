// What the host keeps for the kernel's frustrum callbacks: the frustrum error store (the last
// error a callback caught, and whether a kernel file operation is running) and the display
// library's graphical output callbacks.
#pragma once

#include <kora/error.h>

#include <memory>

// Records a copy of an error a frustrum callback caught (replacing any earlier one).
void FRUST_set_error(const Kora::Error::Exception& error);
bool FRUST_has_error();
// A copy of the recorded error, or null.
std::unique_ptr<Kora::Error::Exception> FRUST_ask_error();
void FRUST_clear_error();
// Whether a kernel file operation (open for read, close) is running.
void FRUST_set_status(bool running);
bool FRUST_ask_status();

// Graphical output callbacks of the display library (segments: start, open, close). This host
// draws nothing: each reports success.
extern "C" {
void QK_GOSGMT(int* ifail);
void QK_GOOPSG(int* ifail);
void QK_GOCLSG(int* ifail);
}
