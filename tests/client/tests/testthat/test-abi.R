test_that("a source built against another version of the interface is refused", {
  expect_identical(client_abi(), c(1L, 1L))
  expect_error(client_abi_other(), paste(
    "built against version 0 of nimbrel2's C interface, but the installed nimbrel2 provides",
    "version 1: reinstall this package from source"), fixed = TRUE)
  # Refused every time, and the rest of the package unaffected.
  expect_error(client_abi_other(), "version 0")
  f <- field("fast", 2)
  at <- list(0.5, 0.25)
  expect_bits(client_noise(f, at), r_sample(nimbrel2::noise_sample, f, at))
})
