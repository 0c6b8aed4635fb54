#pragma once
// The next name of a numbered series: used to find a free file name (reports, exported
// configuration sets).
#include <QString>

// The name with its trailing decimal number increased by one ("Rep1" gives "Rep2", "A9" "A10",
// "007" "8": leading zeros are not kept), or with "1" appended when it ends in no digit ("Rep"
// gives "Rep1", "" gives "1"). Runs of any length are counted exactly, without overflow.
QString MakeNextNumberedName(const QString& name);
