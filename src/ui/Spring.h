#pragma once

// A damped spring described the way designers give it: the response (seconds for one undamped
// oscillation) and the damping fraction (1 = critically damped, below 1 overshoots). Stepping
// uses the exact solution of the spring, so a large time step lands where many small ones would.

namespace orvanta {

class Spring
{
public:
    Spring(double response, double dampingFraction);

    double response() const { return m_response; }
    double dampingFraction() const { return m_dampingFraction; }

    // Moves value and velocity (units per second) towards target over dt seconds.
    void step(double &value, double &velocity, double target, double dt) const;

private:
    double m_response;
    double m_dampingFraction;
    double m_omega; // undamped angular frequency, 2π / response
};

} // namespace orvanta
