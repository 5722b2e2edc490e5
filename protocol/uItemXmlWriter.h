#pragma once
// Builds the item elements that updates carry: one element named by its
// "name" attribute, a configuration block, one value element per line.
// Lines are joined by CR LF with none after the last.
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace corvane::itemxml {

inline const QString kCrLf = QStringLiteral("\r\n");

// One value line: blanks, <tag>value</tag>; the value is escaped for element text.
QString ValueLine(int indent, const QString& tag, const QString& value);

struct TValue {
    QString Tag;
    QString Value;
    int Indent = 4;
};

// "<element name="name">", "  <configuration>", the value lines,
// "  </configuration>", "</element>".
QString Element(const QString& element, const QString& name, std::initializer_list<TValue> values);
QString Element(const QString& element, const QString& name, const QStringList& valueLines);

// Joins item texts with one CR LF between two and none after the last.
QString Join(const QStringList& parts);

} // namespace corvane::itemxml
