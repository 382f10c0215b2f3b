// Shared fixtures of the tests.
#pragma once
