#pragma once
// Finding a field named by a layer (its label expression, the field of its
// unique-value render) among the entries of a field list.

class QComboBox;
class QString;

// The entry, from first on, whose text is the name: the one spelled exactly
// so, else the first that differs only in case; -1 when there is none. A
// name that only begins a field's name is not that field.
int FindFieldEntry(const QComboBox& fields, const QString& name, int first = 0);
