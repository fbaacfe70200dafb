#pragma once
// Binding a form's data-access components to the console's session and to a
// schema. The data form calls these at construction, for components its
// creation handler adds, and whenever a window's session or schema changes.
//
// A query names its schema through its macro "Shema" ("from &shema.v_bq_param");
// a stored procedure or package carries it before the first dot of its name.
// A component whose Tag is not zero keeps the schema it has. Problems with
// one component are shown in a message box and the others still get their
// schema, except a name without a dot, which is an error of the form itself
// and leaves as an exception naming the component.
#include <QString>

class TComponent;
class TOraSession;

// Gives Session to every data set, package and error handler that Container
// owns directly (not to those owned by its frames or other components).
void fSetSession(TComponent* Container, TOraSession* Session);
// Sets the schema of one component.
void fSetComponentShema(TComponent* Component, const QString& Shema);
// Sets the schema of every component that Form owns; an empty schema only
// shows an error box.
void fSetShema(TComponent* Form, const QString& Shema);
// Replaces the part of Name before its first dot with Shema.
void fSetShemaName(QString& Name, const QString& Shema);
