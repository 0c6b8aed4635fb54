#pragma once
// Frame recognition of a drawing document: one viewport per drawing frame found on the selected
// layouts. Not built yet: documents read in frame mode come back without frame viewports.
class CDelvanContex;
class CDWGDrawingDoc;

// Adds the frame viewports of every selected layout to the document; 0 when every layout was
// processed.
int NewFrameViewPorts(CDWGDrawingDoc& document, CDelvanContex* contex);
