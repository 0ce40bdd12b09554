resonara_add_fuzz_target(formula LINKS utilsQZ)
