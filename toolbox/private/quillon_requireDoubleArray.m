function quillon_requireDoubleArray(value, name, caller)
%quillon_requireDoubleArray  Refuses a value that is not a real full double array, naming it.
  if ~(isa(value, 'double') && isreal(value) && ~issparse(value))
    error('Quillon:invalidArgument', ...
          '%s: Parameter ''%s'' has to be a real full double array; it is %s.', ...
          caller, name, quillon_describe(value));
  end
end
