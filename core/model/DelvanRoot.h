#pragma once
// Start-up of the DelvanRoot library: registers its stored classes for creation by class name.
// Safe to call more than once and from several threads.
void DelvanRootInitialize();
