#pragma once
// Screen position of the mouse cursor, for windows that open where the user clicked.
void GetMousePos(int& X, int& Y);
