#pragma once

// inet_pton and inet_ntop, from the system's own header.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif
