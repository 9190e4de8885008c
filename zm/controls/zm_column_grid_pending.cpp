// The column grid's entries into the column chooser, the stored layouts and the file export,
// which live in their own units.

#include "zm/controls/zm_column_grid.h"

void ZM_column_grid::executeColumnDialog() {}

void ZM_column_grid::ExportGridToFile() {}

void ZM_column_grid::ReadColumnsFromConfig() {}

void ZM_column_grid::WriteColumnsToConfig() {}
