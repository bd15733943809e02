// The entry point of an MFC-shaped program: runs its one application object.
#include "afxwin.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
