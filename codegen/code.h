// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once

void DeclareGenerator();
void ModuleGenerator();
void MenuGenerator();
void CodeBinding();
void GenerateCode();
