// Writes that a settings table refused (no open database, a statement that failed), counted
// per table: a caller that writes through the setters that return nothing compares the count
// before and after its writes. Any thread.
#pragma once

class CKXConfigsTableMan;

int kxGetFailedConfigWrites(const CKXConfigsTableMan* table);
