#pragma once
// FakeSvc.dll: a service module of the console's tests. It has the four
// exports of a service module and three services:
//   FAKE-0001-FORM    "Тестовый сервис": three rights; InitServiceForm runs
//                     the console handshake as a module does, records what it
//                     received, and returns a window that frees itself when
//                     closed and notifies the host from its destructor
//   FAKE-0002-THROWS  "Сбойный сервис": one right; InitServiceForm throws
//   FAKE-0003-NULL    "Пустой сервис": no rights; InitServiceForm returns null
// The environment variable FAKESVC_FAULT, read at each call, makes it
// misbehave like a faulty module (TFakeFault).
#include <QByteArray>

#include "module/uServiceTypes.h"

enum TFakeFault {
    ffNone = 0,
    ffNullServiceList = 1,     // GetServiceList returns null
    ffServiceListThrows = 2,   // GetServiceList throws
    ffAttributeThrows = 3,     // GetServiceAttribute throws for FAKE-0002-THROWS
    ffNullAccessList = 4,      // GetAccessList returns null for FAKE-0001-FORM
    ffUnendedServiceList = 5,  // GetServiceList has no terminating null
    ffUnendedAccessList = 6,   // GetAccessList of FAKE-0001-FORM has no ID -1
};

// What the last InitServiceForm of FAKE-0001-FORM saw.
struct TFakeOpenRecord {
    int Calls = 0;              // InitServiceForm calls, all services
    QByteArray ServiceGUID;     // of the last call
    QByteArray AccessMode;      // of the last call
    LRESULT Answer = 0;         // the console's answer to WM_CONSOLE_QUERY
    int InfoMessages = 0;       // WM_CONSOLE_INFO received during the query
    int SessionMessages = 0;    // WM_CONSOLE_SESSION received during the query
    HWND InfoSender = 0;        // their wParam
    TConsoleInfo Info;          // copied from WM_CONSOLE_INFO
    const char* Schema = nullptr; // the pointer from WM_CONSOLE_SESSION
    QByteArray SchemaText;      // its text at the time
    TOraSession* Session = nullptr;
    int Notifications = 0;      // ServiceNotify calls the windows made
    int LastNotifyResult = -1;
};

// Exported besides the four: the record, and resetting it.
using TFakeLastOpen = const TFakeOpenRecord* (*)();
using TFakeReset = void (*)();
constexpr const char* szFakeLastOpen = "FakeLastOpen";
constexpr const char* szFakeReset = "FakeReset";

constexpr const char* FakeFormGUID = "FAKE-0001-FORM";
constexpr const char* FakeThrowsGUID = "FAKE-0002-THROWS";
constexpr const char* FakeNullGUID = "FAKE-0003-NULL";
