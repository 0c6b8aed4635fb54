#pragma once
// Drawings that attach a GB A3 frame and its title block from another file, as design offices keep
// them in one template drawing, written with the kit's DXF writer into a folder:
//
//   frame_a3.dxf                the frame and title block (lines, labels, designers)
//   logo.dxf                    a logo (circle and text on its own layer and style; base (10, 10))
//   title_block.dxf             the frame, attaching logo.dxf as "LOGO"
//   title_overlay_logo.dxf      the frame, with logo.dxf as an overlay "LOGO"
//   sheet_inplace.dxf           a sheet (title-block values, detail list) with the frame as its
//                               own block "FRAME_A3": what each attaching sheet must read as
//   sheet_absolute.dxf          the sheet attaching frame_a3.dxf as "FRAME_A3" by its full path
//   sheets/sheet_relative.dxf   ... by "..\frame_a3.dxf"
//   sheet_windows.dxf           ... by a Windows path that exists only by its file name
//   sheet_overlay.dxf           ... as an overlay
//   sheet_nested.dxf            the sheet attaching title_block.dxf as "TITLE" (sheet -> title -> logo)
//   sheet_nested_inplace.dxf    the same with the blocks "TITLE" and "LOGO" of its own
//   sheet_nested_overlay.dxf    the sheet attaching title_overlay_logo.dxf (the logo is not followed)
//   cycle_a.dxf, cycle_b.dxf    the sheet attaching cycle_b.dxf, the frame attaching cycle_a.dxf
//   sheet_missing.dxf           the sheet attaching a file that does not exist
//   sheet_unloaded.dxf          the sheet attaching frame_a3.dxf, unloaded
//
// Every reference is inserted at the origin, the logo at (40, 270) of the frame.
#include "kit/db/Error.h"

#include <QString>
#include <QStringList>

namespace xreffixtures {

// Writes the drawings above into the folder (made when missing); false with the error when one
// cannot be written.
bool WriteAll(const QString& folder, kit::Error* error);

// The files WriteAll writes, relative to its folder.
QStringList Files();

// Splits a GB sheet drawn in place (the sample assembly_a3_r2000_gbk.dxf) into gb_frame.dxf (its
// border and title-block lines) and gb_sheet.dxf (the rest, attaching gb_frame.dxf as "GB_FRAME"
// at the origin) in the folder.
bool WriteGbSplit(const QString& sample, const QString& folder, kit::Error* error);

} // namespace xreffixtures
