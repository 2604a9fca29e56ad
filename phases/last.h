// Unit LAST: the design summary, its detail pages and the output file name.
#pragma once

int DesignSummary();
void SummaryLayout();
void ShowTabDetails(int what);
