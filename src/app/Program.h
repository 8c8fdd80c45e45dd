#pragma once

// What main() sets up before the first window, and what a test of the whole program sets up the
// same way: the application's shell (the help screen, the way back to the menu), installed once.
namespace Program {

void setUp();

} // namespace Program
