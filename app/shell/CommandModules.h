#pragma once
// Where the parts of the program that handle frame commands add their handlers, once the main
// frame is made. Each part keeps its handlers in its own files and adds one call here.
class CMainFrame;

void RegisterCommandModules(CMainFrame& frame);
