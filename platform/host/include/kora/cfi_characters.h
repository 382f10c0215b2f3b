// The file layer's test of single characters of file names: what a leaf may hold (no control
// characters, none of < > | " * ? : and neither separator).
#pragma once

constexpr int CFI_CHARACTER_INVALID = 0;
constexpr int CFI_CHARACTER_VALID = 4;

// CFI_CHARACTER_VALID for a character a file name may hold, CFI_CHARACTER_INVALID otherwise.
int CFI_ask_character_valid(char c);
