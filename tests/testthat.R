library(testthat)
library(nimbrel2)

test_check("nimbrel2")
