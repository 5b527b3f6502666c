#pragma once

// Puts the shell's forms where the lower layers ask for them: the login form for the connection
// opening and the start-up road (MostrarAcceso), and the style engine for the reconnect dialog.
// The program calls it once at start, before the start-up road.
void InstalarFormulariosShell();
