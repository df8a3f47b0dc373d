function quillonAssertSameBits(a, b, what)
  % Two lists of results, bit for bit.
  if ~quillonSameBits(a, b)
    error('quillon:bits', '%s: results differ from the reference', what);
  end
end
