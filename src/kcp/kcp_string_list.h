#pragma once
// KSL string lists: a null-terminated array of separately allocated texts
// (malloc/strdup, so C callers can free them too). A null list is the empty
// list. Functions that may grow the list return the list to use from then on.

char** KSLAddString(char** list, const char* text);
// Frees every text and the array; a null list is accepted.
void KSLDestroy(char** list);
int KSLCount(const char* const* list);

// Appends "name=value"; a null name or value leaves the list unchanged.
char** KSLAddNameValue(char** list, const char* name, const char* value);
// The text after the first entry "name=..." or "name:..." (name compared
// without regard to case), or null.
const char* KSLFetchNameValue(const char* const* list, const char* name);
// Replaces the first "name=" / "name:" entry (keeping its separator and
// writing the name as given), removes it when value is null, or appends
// "name=value" when there is none.
char** KSLSetNameValue(char** list, const char* name, const char* value);
