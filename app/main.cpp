/*
 * Hands the command line to app::runGame and returns its exit code.
 */
#include "app/game.h"

int main(int argc, char** argv) { return app::runGame(argc, argv); }
