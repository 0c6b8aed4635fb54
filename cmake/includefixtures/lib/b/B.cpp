#include "lib/b/B.h"

#include "app/shell/CMainFrame.h"
#include "lib/a/A.h"
