function tau = quillon_requireRadius(tau, caller, finiteOnly)
%quillon_requireRadius  The radius tau as a double: one real number >= 0 (and finite if asked).
%
%   Any numeric class or logical is read as a double; NaN, a negative value,
%   and with finiteOnly Inf, are refused with the caller's name first.
  if ~((isnumeric(tau) || islogical(tau)) && isscalar(tau) && isreal(tau) && ~issparse(tau))
    error('Quillon:invalidArgument', ...
          '%s: Parameter ''tau'' has to be a real scalar; it is %s.', caller, quillon_describe(tau));
  end
  tau = double(tau);
  if ~(tau >= 0) || (finiteOnly && ~isfinite(tau))
    if finiteOnly
      what = 'a finite number, 0 or more';
    else
      what = 'a number, 0 or more (Inf allowed)';
    end
    error('Quillon:invalidArgument', '%s: Parameter ''tau'' has to be %s; it is %s.', ...
          caller, what, quillon_describe(tau));
  end
end
