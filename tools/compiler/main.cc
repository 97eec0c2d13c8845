#include <iostream>

#include "compiler.h"

int main() { return lorvex::run(".", std::cout); }
