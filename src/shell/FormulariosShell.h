#pragma once

// Puts the shell's forms where the lower layers ask for them: the login form for the connection
// opening and the start-up road (MostrarAcceso), the style engine for the reconnect dialog, and the server
// date for the audit rows.
// The program calls it once at start, before the start-up road.
void InstalarFormulariosShell();
