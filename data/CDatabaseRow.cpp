/*
 * Writes a row reference as text, such as "UNIT: u1".
 */
#include "data/CDatabaseRow.h"

std::string CDatabaseRow::ToString() const { return enumnames::Text(Database) + ": " + RowId; }
